# The libraries, their public headers and the CMake package `Vorn`.
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Vorn)
set(header_folder ${CMAKE_INSTALL_INCLUDEDIR}/vorn-${PROJECT_VERSION_MAJOR})

# The framework looks for connectors beside itself, so all libraries go to one folder.
install(TARGETS VORNMil VORNFramework VORNParasolid EXPORT Vorn FILE_SET HEADERS DESTINATION ${header_folder})
foreach(library VORNMil VORNFramework)
  target_compile_features(${library} INTERFACE cxx_std_20)
endforeach()
install(TARGETS VORNStep vorn LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(EXPORT Vorn NAMESPACE Vorn:: FILE VornConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(VornConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VornConfigVersion.cmake DESTINATION ${package_folder})
