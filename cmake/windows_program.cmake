# bobling.exe: framework, demonstration and the resource script, linked against
# the real DirectDraw/Direct3D 7 and DirectSound libraries. The multimedia-file
# library is loaded at run time by the sound module, so winmm is not linked.
enable_language(RC)
bobling_glob_sources(PROGRAM_SOURCES framework framework/window math scene text sound)
add_executable(bobling WIN32 ${PROGRAM_SOURCES} ${PROJECT_SOURCE_DIR}/resources/bobling.rc)
# The resource script finds resource.h and its asset files in resources/.
target_include_directories(bobling PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/resources)
target_link_libraries(bobling PRIVATE ddraw dsound dxguid gdi32 user32 advapi32)
target_link_options(bobling PRIVATE -static -static-libgcc -static-libstdc++)
