# The collector and buffers are linked in; the module itself and the test plug-in are loaded as the host loads them.
set(QX_TEST_LIBS qxentitylists qxhost_internal)
