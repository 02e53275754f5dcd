// Compiles nothing: the target holding the framework's precompiled header needs one source.
