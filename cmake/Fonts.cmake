# Embeds the interface fonts (resources/fonts/, under the SIL Open Font License in OFL.txt there)
# and the files under resources/ into vt_resources as byte arrays.
# Code asks by name: vt::resources::find("Rajdhani-Regular.otf").
set(VT_GEN_DIR ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VT_GEN_DIR})

set(vt_embed_files)
foreach(f Rajdhani-Regular.otf Rajdhani-SemiBold.otf Rajdhani-Bold.otf)
    set(font "${CMAKE_SOURCE_DIR}/resources/fonts/${f}")
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "The interface font ${font} is missing from the repository")
    endif()
    list(APPEND vt_embed_files "${font}")
endforeach()
file(GLOB vt_resource_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.*)
list(FILTER vt_resource_files EXCLUDE REGEX "README")
list(APPEND vt_embed_files ${vt_resource_files})

set(body "// Generated at configure time. Do not edit.\n#include \"EmbeddedResources.h\"\n#include <cstring>\nnamespace vt::resources {\nnamespace {\n")
set(table "")
set(i 0)
foreach(path IN LISTS vt_embed_files)
    get_filename_component(name ${path} NAME)
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" hexlen)
    math(EXPR size "${hexlen} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const unsigned char data${i}[] = {${bytes}0};\n")
    string(APPEND table "    { \"${name}\", data${i}, ${size} },\n")
    math(EXPR i "${i} + 1")
endforeach()
string(APPEND body "const Resource all[] = {\n${table}    { nullptr, nullptr, 0 }\n};\n}\n")
string(APPEND body "const Resource* find(const char* name) noexcept\n{\n    for (const auto* r = all; r->name != nullptr; ++r)\n        if (std::strcmp(r->name, name) == 0)\n            return r;\n    return nullptr;\n}\n}\n")
file(CONFIGURE OUTPUT ${VT_GEN_DIR}/EmbeddedResources.cpp CONTENT "${body}" @ONLY)
file(CONFIGURE OUTPUT ${VT_GEN_DIR}/EmbeddedResources.h CONTENT "#pragma once
#include <cstddef>
namespace vt::resources {
struct Resource { const char* name; const unsigned char* data; std::size_t size; };
/** The embedded file of that name, or nullptr when it was not embedded. */
const Resource* find(const char* name) noexcept;
}
")
add_library(vt_resources STATIC ${VT_GEN_DIR}/EmbeddedResources.cpp)
target_include_directories(vt_resources PUBLIC ${VT_GEN_DIR})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vt_embed_files})
