# The scenarios run the loaded Qx058; the sandwich library only writes the compositions they start from.
set(QX_TEST_LIBS qxsandwich qxhost_internal)
