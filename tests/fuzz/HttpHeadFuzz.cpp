// Feeds arbitrary bytes to the HTTP client's reply-head reader. A head that reads has a
// status of three digits and a content length that is either absent (-1) or not negative.
#include "fuzz/FuzzSupport.h"
#include "services/HttpClient.h"

using namespace vt::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > maxInputBytes)
        return 0;
    vt::web::ReplyHead head;
    if (! vt::web::parseReplyHead (reinterpret_cast<const char*> (data), size, head))
        return 0;
    require (head.status >= 100 && head.status <= 999, "status of three digits");
    require (head.contentLength >= -1, "content length absent or not negative");
    return 0;
}
