# The library's code is linked in for its parts; the dialogs run as the caller runs them, through QXRWIN.DLL beside
# QXRWIN.ARX and QCADS.ARX, with the message dictionaries and the resource library of the data folder.
set(QX_TEST_LIBS qxrwin qxhost_internal qxwin)
cmake_language(DEFER CALL add_dependencies test_rwin QXRWIN qxrwinarx qcadsarx qxmsgdict qx_data)
