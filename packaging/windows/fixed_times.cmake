# Run by CPack between staging the files and packing them: every staged file
# and folder gets the time SOURCE_DATE_EPOCH names (the last commit's, from
# scripts/windows-build-and-check), as the installer keeps each file's time
# to give it back on installation. Without the variable the times stay as
# the build left them.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(APPEND staged "${CPACK_TEMPORARY_DIRECTORY}")
execute_process(COMMAND touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} ${staged}
  COMMAND_ERROR_IS_FATAL ANY)
