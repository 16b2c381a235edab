# Libraries a fuzz target needs besides the host, by target name.
set(QX_FUZZ_LIBS_message_catalogue_fuzz qxmessages)
set(QX_FUZZ_LIBS_layer_data_fuzz siblings_layers)
set(QX_FUZZ_LIBS_resource_library_fuzz qxwin)
set(QX_FUZZ_LIBS_gl_records_fuzz qxgl)
set(QX_FUZZ_LIBS_entity_buffer_fuzz qxentitylists)
set(QX_FUZZ_LIBS_qx243_inp_fuzz qxgenerator)
