# Test binaries of the modules beyond core; one line each, guarded by the module's target.
if(TARGET aegis_services)
  aegis_test(test_services platform/services aegis_services)
endif()
