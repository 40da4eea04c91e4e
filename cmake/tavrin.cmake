# Per-layer and per-test-folder extras. Each layer or test folder that needs a further
# library or a CTest property says so here, so the top-level glob stays generic.

function(tavrin_layer_deps target name)
  if(name STREQUAL "phigs")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
    # fontconfig (a dependency of libcairo2-dev): its caches are released at exit
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
    target_link_libraries(${target} PUBLIC PkgConfig::CAIRO PkgConfig::FONTCONFIG)
    # the screen size comes from the user32 layer
    target_link_libraries(${target} PUBLIC tavrin_win32)
  endif()
  if(name STREQUAL "textlib")
    # drawing part of an image paints the workstation's picture
    target_link_libraries(${target} PUBLIC tavrin_phigs)
    # the Windows-form paths of image files
    target_link_libraries(${target} PUBLIC tavrin_nutc)
  endif()
  if(name STREQUAL "fiber")
    # ucontext only
  endif()
  if(name STREQUAL "platform")
    # the shared form of all layers: the phigs layer's libraries
    target_link_libraries(${target} PUBLIC PkgConfig::CAIRO PkgConfig::FONTCONFIG)
  endif()
endfunction()

function(tavrin_test_extras target name)
  if(name STREQUAL "raster")
    # libtiff's CCITT codecs are the reference of the image decoder tests (tests only)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBTIFF REQUIRED IMPORTED_TARGET libtiff-4)
    target_link_libraries(${target} PRIVATE PkgConfig::LIBTIFF)
  endif()
  if(name STREQUAL "display")
    # GEOS is the reference geometry of the area-fill masking tests (tests and benchmark only)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(GEOS REQUIRED IMPORTED_TARGET geos)
    target_link_libraries(${target} PRIVATE PkgConfig::GEOS)
  endif()
  if(name STREQUAL "plot")
    # the stand-in scheduler program that the scheduler-start tests run as a real child
    add_executable(plt_testsched ${CMAKE_SOURCE_DIR}/tests/plot/testsched.cpp)
    target_include_directories(plt_testsched PRIVATE ${CMAKE_SOURCE_DIR}/src)
    add_dependencies(${target} plt_testsched)
    target_compile_definitions(${target} PRIVATE TAVRIN_TESTSCHED="$<TARGET_FILE:plt_testsched>")
  endif()
  if(name STREQUAL "host")
    # the script reader of the host program, and the host itself for the end-to-end runs
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/host/script.cpp)
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
    add_dependencies(${target} tavrin-host)
  endif()
endfunction()

# The compression benchmark measures against zlib, which only the benchmarks use.
function(tavrin_bench_extras target)
  if(target STREQUAL "mfpack_bench")
    find_package(ZLIB REQUIRED)
    target_link_libraries(${target} PRIVATE ZLIB::ZLIB)
  endif()
  # The masking and pattern benchmarks measure against GEOS on the same geometry.
  if(target STREQUAL "dpmask_bench" OR target STREQUAL "dppattern_bench")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(GEOS REQUIRED IMPORTED_TARGET geos)
    target_link_libraries(${target} PRIVATE PkgConfig::GEOS)
  endif()
  # Benchmarks that build their models or old model files with the test fixtures.
  set(_with_fixtures dpmask_bench dppattern_bench dpsym_bench splconvert_bench splroot_bench
      dtincurv_bench dtingroup_bench dtindimrec_bench dtindims_bench srfsolve_real_bench
      spltrimnear_bench mfupg_bench dpredrawm_bench dtcvtrec_bench)
  if(target IN_LIST _with_fixtures)
    target_link_libraries(${target} PRIVATE tavrin_testsupport)
  endif()
endfunction()

# Extra CTest properties of every test of one test folder, handed to gtest_discover_tests
# (TAVRIN_TEST_PROPS_<folder>). The ipc tests create System V objects: one at a time.
set(TAVRIN_TEST_PROPS_ipc RESOURCE_LOCK sysv_ipc)
# The session tests start and end sessions that create the session's message queue.
set(TAVRIN_TEST_PROPS_session RESOURCE_LOCK sysv_ipc)
# The plot tests start schedulers that take private semaphore sets of the registry.
set(TAVRIN_TEST_PROPS_plot RESOURCE_LOCK sysv_ipc)
# The host tests run whole sessions with the session's IPC objects.
set(TAVRIN_TEST_PROPS_host RESOURCE_LOCK sysv_ipc)
# The protocol tests listen on TCP ports and run peers on them: one at a time.
set(TAVRIN_TEST_PROPS_remotefs RESOURCE_LOCK kfs-port)
# The remote library operations are sent to a peer on a TCP port.
set(TAVRIN_TEST_PROPS_datamgmt RESOURCE_LOCK kfs-port)
