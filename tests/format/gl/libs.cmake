set(QX_TEST_LIBS qxgl)
