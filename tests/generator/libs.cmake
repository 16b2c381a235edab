set(QX_TEST_LIBS qxgenerator qxhost_internal)
