# Gives a Windows program the project's application manifest: UTF-8 as the
# active code page, so that narrow texts of the C library and the ANSI calls
# carry UTF-8, and long-path awareness, so that paths past 260 characters
# open. MSVC's linker embeds a .manifest source itself; mingw takes it
# through a resource script.
function(quillmere_windows_manifest target)
  set(manifest ${PROJECT_SOURCE_DIR}/cmake/quillmere.manifest)
  if(MSVC)
    target_sources(${target} PRIVATE ${manifest})
  else()
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_manifest.rc)
    # Resource type 24 is a manifest; number 1 is the one a program's start reads.
    file(CONFIGURE OUTPUT ${script} CONTENT "1 24 \"${manifest}\"\n")
    target_sources(${target} PRIVATE ${script})
    set_property(SOURCE ${script} APPEND PROPERTY OBJECT_DEPENDS ${manifest})
  endif()
endfunction()
