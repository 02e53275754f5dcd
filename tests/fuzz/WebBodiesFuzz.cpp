// Feeds arbitrary bytes to the readers of the two web-service replies, as a reply body: the
// update check's version and the synth compatibility list. A version that reads is trimmed
// text; every listed synth has a lower-case trimmed name and a tier of 0..3.
#include "fuzz/FuzzSupport.h"
#include "services/HttpClient.h"
#include "services/SynthCompatDownload.h"
#include "services/UpdateCheck.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    vt::web::HttpResponse response;
    response.body.append (data, size);
    const auto body = response.bodyText();

    const auto version = vt::web::parseVersionReply (body);
    require (version == version.trim(), "a version is trimmed");

    if (const auto list = vt::web::parseSynthCompatList (body))
        for (const auto& [name, info] : *list)
        {
            require (name.isNotEmpty() && name == name.toLowerCase().trim(), "names lower-case and trimmed");
            require (info.tier >= 0 && info.tier <= 3, "tier in range");
        }
    return 0;
}
