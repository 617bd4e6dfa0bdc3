# arm_version_record(TARGET target VERSION a.b.c.d)
# Puts the four-part file version into the target's executable as a record
# that FileVersion reads back from the file (Linux programs have no version
# resource of their own).
function(arm_version_record)
  cmake_parse_arguments(R "" "TARGET;VERSION" "" ${ARGN})
  if(NOT R_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "arm_version_record: '${R_VERSION}' is not a four-part version")
  endif()
  set(ARM_VERSION_MAJOR ${CMAKE_MATCH_1})
  set(ARM_VERSION_MINOR ${CMAKE_MATCH_2})
  set(ARM_VERSION_PATCH ${CMAKE_MATCH_3})
  set(ARM_VERSION_BUILD ${CMAKE_MATCH_4})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}_version_record.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/app/VersionRecord.cpp.in ${source} @ONLY)
  target_sources(${R_TARGET} PRIVATE ${source})
endfunction()
