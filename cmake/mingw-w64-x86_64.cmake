# Cross-building for 64-bit Windows with Debian's mingw-w64 (the posix
# threads variant, which std::thread and std::mutex need) and running the
# results under Wine. Libraries for the target are looked for only below the
# folders in CMAKE_FIND_ROOT_PATH; pass the prefix they were installed into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, a program needs nothing but system DLLs, so it runs
# from any folder without mingw's runtime DLLs beside it. The linker would
# write the time of the link into each program's and DLL's header; without
# it, one source builds the same bytes at any time (strip, as CPack runs it,
# writes SOURCE_DATE_EPOCH there, where it is set).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -Wl,--no-insert-timestamp)

# pkg-config reads the target's package files below the same folders, never
# the build machine's. The compiler checks read this file again without the
# folders passed in, in the same process, so they leave the setting alone.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT in_try_compile)
  set(target_package_files)
  foreach(root IN LISTS CMAKE_FIND_ROOT_PATH)
    list(APPEND target_package_files ${root}/lib/pkgconfig)
  endforeach()
  string(REPLACE ";" ":" target_package_files "${target_package_files}")
  set(ENV{PKG_CONFIG_LIBDIR} "${target_package_files}")
endif()

# CTest and gtest_discover_tests run the programs through this.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
