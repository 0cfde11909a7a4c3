# What `cmake --install` puts where, and the Debian package CPack makes of it.
#
#   bin/                      the programs: zeph and every program in tools/ but mksample
#   share/zeph/               COASTLINE.BIN, palettes/, help/ and the sample coads.hvx, found
#                             by the programs through ../share/zeph (app/program_path.h)
#   share/applications, share/icons/hicolor, share/mime/packages, share/metainfo
#                             the desktop entry, the icon, the HVX file type, the AppStream data
#   include/hvx.h, lib*/libhvx.a, lib*/cmake/hvx, lib*/pkgconfig/hvx.pc
#                             the HVX library for other programs: find_package(hvx) gives the
#                             target hvx::hvx; pkg-config --cflags --libs hvx
#
# Tests, benchmarks and fuzz targets install nothing.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# ---- The HVX library ---------------------------------------------------------------------
# Installed as libhvx; its header needs C++20, which users of the CMake package get with it.
set_target_properties(hvxlib PROPERTIES OUTPUT_NAME hvx EXPORT_NAME hvx
                                        POSITION_INDEPENDENT_CODE ON)
target_compile_features(hvxlib INTERFACE cxx_std_20)
install(TARGETS hvxlib EXPORT hvxTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${CMAKE_SOURCE_DIR}/hvxlib/hvx.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# A stripped install (cmake --install --strip, and the package) strips the programs; the
# archive keeps its symbols and loses only its debugging sections.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:hvxlib>\")
endif()")

set(hvx_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/hvx)
install(EXPORT hvxTargets NAMESPACE hvx:: FILE hvxTargets.cmake DESTINATION ${hvx_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/hvxConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/package/hvxConfig.cmake
                              INSTALL_DESTINATION ${hvx_cmake_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/hvxConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/hvxConfig.cmake
              ${CMAKE_BINARY_DIR}/package/hvxConfigVersion.cmake
        DESTINATION ${hvx_cmake_dir})

# The pkg-config file finds the installed tree from its own place (${pcfiledir}), so that a
# tree installed with DESTDIR, or moved, still answers with its own folders.
file(RELATIVE_PATH hvx_pc_to_prefix /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
configure_file(${CMAKE_CURRENT_LIST_DIR}/hvx.pc.in ${CMAKE_BINARY_DIR}/package/hvx.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/hvx.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(ZEPH_LIBRARY_ONLY)
  return()
endif()

# ---- The programs ------------------------------------------------------------------------
# Every executable made in a tools/ folder, so that a new program there is installed with the
# rest; mksample only writes the bundled sample and stays in the build tree.
set(zeph_programs)
if(TARGET zeph)
  list(APPEND zeph_programs zeph)
endif()
get_property(tool_folders DIRECTORY ${CMAKE_SOURCE_DIR}/tools PROPERTY SUBDIRECTORIES)
foreach(folder ${tool_folders})
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "mksample")
      list(APPEND zeph_programs ${target})
    endif()
  endforeach()
endforeach()
install(TARGETS ${zeph_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The conversion worker is started by the programs, never by the user.
if(TARGET zeph-convert-worker)
  install(TARGETS zeph-convert-worker RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zeph)
endif()

# ---- The files the programs read ---------------------------------------------------------
set(zeph_data_dir ${CMAKE_INSTALL_DATADIR}/zeph)
install(FILES ${CMAKE_SOURCE_DIR}/resources/COASTLINE.BIN ${CMAKE_SOURCE_DIR}/resources/coads.hvx
        DESTINATION ${zeph_data_dir})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/help/ DESTINATION ${zeph_data_dir}/help)
# The palette files mkcmap makes at build time (tools/mkcmap).
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/palettes/ DESTINATION ${zeph_data_dir}/palettes
        FILES_MATCHING PATTERN "*.pal")

# ---- Desktop integration -----------------------------------------------------------------
install(FILES ${CMAKE_SOURCE_DIR}/resources/zeph.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/org.zeph.zeph.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/zeph-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zeph.xml)
set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zeph.svg DESTINATION ${icon_dir}/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/zeph-${size}.png
          DESTINATION ${icon_dir}/${size}x${size}/apps RENAME zeph.png)
endforeach()

# ---- The Debian package (cpack -G DEB, or scripts/package) -------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zeph)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZEPH developers <zeph@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "quick-look viewer for HVX scientific data files")
set(CPACK_PACKAGE_DESCRIPTION
    "ZEPH shows one record of a variable of an HVX data file as a palette image, as stored or
on an azimuthal, orthographic or Mollweide map with coastlines. With zeph-render (images
without a display), nc2hvx (netCDF to HVX), hvxdump, mkcmap and lscmap, and the HVX library
libhvx with its header, CMake package and pkg-config file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
