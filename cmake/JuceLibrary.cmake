# The framework's modules are compiled exactly once, into vt_juce. The module
# targets are linked privately (their sources compile here) and their include
# directories and definitions are re-exported; linking the module targets into
# a second library would duplicate their symbols.
find_package(JUCE CONFIG REQUIRED)
if(NOT JUCE_VERSION VERSION_EQUAL 7.0.5)
    message(WARNING "Built and tested against JUCE 7.0.5, found ${JUCE_VERSION}")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(VT_SYSLIBS REQUIRED IMPORTED_TARGET
    zlib libpng libjpeg flac vorbis vorbisenc vorbisfile ogg freetype2 fontconfig alsa)

set(VT_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_formats juce_audio_devices juce_audio_processors
    juce_audio_utils)

add_library(vt_juce STATIC)
foreach(m IN LISTS VT_JUCE_MODULES)
    target_link_libraries(vt_juce PRIVATE juce::${m})
    target_include_directories(vt_juce SYSTEM PUBLIC $<TARGET_PROPERTY:juce::${m},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(vt_juce PUBLIC $<TARGET_PROPERTY:juce::${m},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

set(VT_JUCE_DEFS
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JucePlugin_Name="Veltrancio"
    JucePlugin_Manufacturer="Veltrancio"
    JucePlugin_VersionString="0.9.91"
    JucePlugin_IsSynth=1
    JucePlugin_WantsMidiInput=1
    JucePlugin_ProducesMidiOutput=1
    JucePlugin_IsMidiEffect=0
    JucePlugin_Build_Standalone=1
    JucePlugin_Enable_IAA=0
    JUCE_STANDALONE_APPLICATION=0)
if(VT_LOG_ASSERTIONS)
    list(APPEND VT_JUCE_DEFS JUCE_LOG_ASSERTIONS=1)
else()
    list(APPEND VT_JUCE_DEFS JUCE_LOG_ASSERTIONS=0)
endif()
# In a Debug build the framework's leak counters would report every object still alive when
# the process ends, which is every object of an instance a host leaves alive at its exit (the
# other builds have no counters). Leaks are found by valgrind and the sanitizers instead.
target_compile_definitions(vt_juce PUBLIC ${VT_JUCE_DEFS} $<$<CONFIG:Debug>:JUCE_DEBUG=1>
                           $<$<CONFIG:Debug>:JUCE_CHECK_MEMORY_LEAKS=0>)
target_link_libraries(vt_juce PUBLIC PkgConfig::VT_SYSLIBS Threads::Threads ${CMAKE_DL_LIBS})
find_package(Threads REQUIRED)
set_target_properties(vt_juce PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_compile_options(vt_juce PRIVATE -w)
# The sanitized builds check our code, not the framework's: the modules named in
# VT_FRAMEWORK_PLAIN_MODULES compile with VT_FRAMEWORK_PLAIN_OPTIONS after the build's own flags
# (tools/run_tsan_model.sh and tools/fuzz_build.sh pass their instrumentation off and a cheaper
# optimisation there for the modules whose code their runs do not need to watch).
set(VT_FRAMEWORK_PLAIN_MODULES "" CACHE STRING "Framework modules compiled with VT_FRAMEWORK_PLAIN_OPTIONS")
set(VT_FRAMEWORK_PLAIN_OPTIONS "" CACHE STRING "Options for the framework modules in VT_FRAMEWORK_PLAIN_MODULES")
separate_arguments(vt_framework_plain_options UNIX_COMMAND "${VT_FRAMEWORK_PLAIN_OPTIONS}")
foreach(m IN LISTS VT_FRAMEWORK_PLAIN_MODULES)
    file(GLOB vt_module_units ${JUCE_MODULES_DIR}/${m}/${m}*.cpp)
    if(NOT vt_module_units)
        message(FATAL_ERROR "VT_FRAMEWORK_PLAIN_MODULES: no framework module ${m}")
    endif()
    set_source_files_properties(${vt_module_units} PROPERTIES COMPILE_OPTIONS "${vt_framework_plain_options}")
endforeach()
