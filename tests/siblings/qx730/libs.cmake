set(QX_TEST_LIBS siblings_qx730)
