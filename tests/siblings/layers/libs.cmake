set(QX_TEST_LIBS siblings_layers)
# A stand-in built as the siblings are (linking the host's public library only) cannot include the host's internals:
# the probe is built by this test alone, which passes when the compiler cannot find the internal header.
if(NOT TARGET qx_sibling_fence_probe)
    add_library(qx_sibling_fence_probe MODULE EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/siblings/fence_probe.cc)
    target_link_libraries(qx_sibling_fence_probe PRIVATE qxhost)
    add_test(NAME SiblingFence.HostInternalsAreOutOfReach
             COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target qx_sibling_fence_probe)
    set_tests_properties(SiblingFence.HostInternalsAreOutOfReach PROPERTIES
                         PASS_REGULAR_EXPRESSION "core/document\\.h.*(No such file|not found)" RUN_SERIAL TRUE)
endif()
