# SPDX-License-Identifier: MIT
# The npm package veltrane: the page's module (veltrane.js, veltrane.wasm) with
# the API around it (index.js, index.d.ts), laid out in build/<preset>/npm/
# and packed by npm into build/<preset>/veltrane-VERSION.tgz.
find_program(VELTRANE_NPM npm REQUIRED)
set(VELTRANE_NPM_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(VELTRANE_NPM_DIR ${PROJECT_BINARY_DIR}/npm)
set(VELTRANE_NPM_TARBALL ${PROJECT_BINARY_DIR}/veltrane-${VELTRANE_NPM_VERSION}.tgz)
set(package_source ${CMAKE_CURRENT_SOURCE_DIR}/package)

configure_file(${package_source}/package.json.in ${VELTRANE_NPM_DIR}/package.json @ONLY)
set(package_files ${VELTRANE_NPM_DIR}/package.json)
foreach(source ${package_source}/index.js ${package_source}/index.d.ts ${package_source}/README.md
               ${PROJECT_SOURCE_DIR}/LICENSE)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${VELTRANE_NPM_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${VELTRANE_NPM_DIR}/${name}
                     DEPENDS ${source})
  list(APPEND package_files ${VELTRANE_NPM_DIR}/${name})
endforeach()
add_custom_command(
  OUTPUT ${VELTRANE_NPM_TARBALL}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELTRANE_SITE_DIR}/veltrane.js
          ${VELTRANE_SITE_DIR}/veltrane.wasm ${VELTRANE_NPM_DIR}
  COMMAND ${VELTRANE_NPM} pack --offline --cache ${PROJECT_BINARY_DIR}/npm-cache
          --pack-destination ${PROJECT_BINARY_DIR}
  WORKING_DIRECTORY ${VELTRANE_NPM_DIR}
  DEPENDS ${package_files} veltrane_web ${package_source}/package.json.in
  COMMENT "Packing the npm package veltrane-${VELTRANE_NPM_VERSION}.tgz" VERBATIM)
add_custom_target(veltrane_npm_package ALL DEPENDS ${VELTRANE_NPM_TARBALL})
