# Install rules: the shared library with its header, the host programs, the sample
# installation, a CMake package (TAVRIN::TAVRIN) and a pkg-config file. Every installed
# path is relative to the prefix, so an installed tree may be moved as a whole.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(TAVRIN PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                        INSTALL_RPATH "$ORIGIN")
set_target_properties(tavrin_platform PROPERTIES VERSION ${PROJECT_VERSION}
                                                 SOVERSION ${PROJECT_VERSION_MAJOR})
target_include_directories(TAVRIN INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)

install(TARGETS TAVRIN EXPORT TAVRINTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The platform library the engine and the host share; it is no part of the package's interface.
install(TARGETS tavrin_platform LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_SKIP)
install(FILES ${CMAKE_SOURCE_DIR}/include/tavrin.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

file(RELATIVE_PATH _bin_to_lib /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
if(TARGET tavrin-host)
  set_target_properties(tavrin-host tavrin-mksample PROPERTIES INSTALL_RPATH "$ORIGIN/${_bin_to_lib}")
  install(TARGETS tavrin-host tavrin-mksample RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The sample installation (what ZLD_ROOT may point at), its demo script with it.
# The plot programs under BIN keep their execute rights.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/installation/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tavrin/installation
        USE_SOURCE_PERMISSIONS)

set(_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/TAVRIN)
install(EXPORT TAVRINTargets NAMESPACE TAVRIN:: DESTINATION ${_cmakedir})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/TAVRINConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/TAVRINConfig.cmake INSTALL_DESTINATION ${_cmakedir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TAVRINConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TAVRINConfig.cmake ${CMAKE_BINARY_DIR}/TAVRINConfigVersion.cmake
        DESTINATION ${_cmakedir})

# pkg-config finds the prefix from where the file lies.
file(RELATIVE_PATH TAVRIN_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" TAVRIN_PC_TO_PREFIX "${TAVRIN_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/tavrin.pc.in ${CMAKE_BINARY_DIR}/tavrin.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/tavrin.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
