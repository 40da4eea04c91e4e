# Per-layer and per-test-folder extras. Each layer or test folder that needs a further
# library or a CTest property says so here, so the top-level glob stays generic.

function(tavrin_layer_deps target name)
  if(name STREQUAL "phigs")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
    target_link_libraries(${target} PUBLIC PkgConfig::CAIRO)
  endif()
  if(name STREQUAL "fiber")
    # ucontext only
  endif()
endfunction()

function(tavrin_test_extras target name)
endfunction()
