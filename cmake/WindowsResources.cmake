# Gives a Windows program its resources: the project's application manifest
# (UTF-8 as the active code page, so that narrow texts of the C library and
# the ANSI calls carry UTF-8, and long-path awareness, so that paths past 260
# characters open), version information from project() and, given ICON, the
# picture that Explorer and the taskbar show for the .exe.
# MSVC's linker embeds a .manifest source itself; mingw takes it through the
# resource script.
function(quillmere_windows_resources target description)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "ICON" "")
  set(manifest ${PROJECT_SOURCE_DIR}/cmake/quillmere.manifest)
  set(QUILLMERE_RC_DESCRIPTION "${description}")
  set(QUILLMERE_RC_FILE_NAME "${target}.exe")
  set(QUILLMERE_RC_MANIFEST "")
  set(QUILLMERE_RC_ICON "")
  if(MSVC)
    target_sources(${target} PRIVATE ${manifest})
  else()
    # Resource type 24 is a manifest; number 1 is the one a program's start reads.
    set(QUILLMERE_RC_MANIFEST "1 24 \"${manifest}\"")
  endif()
  if(arg_ICON)
    set(QUILLMERE_RC_ICON "1 ICON \"${arg_ICON}\"")
    add_dependencies(${target} windows_icon)
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_resources.rc.in ${script} @ONLY)
  target_sources(${target} PRIVATE ${script})
  set_property(SOURCE ${script} APPEND PROPERTY OBJECT_DEPENDS ${manifest} ${arg_ICON})
endfunction()
