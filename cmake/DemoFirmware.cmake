# The firmware file of the demo: a master image version 1.4 for the simulated remote controller,
# generated and packed at build time (scripts/demo.sh hands it to the base window).
set(KIVREL_DEMO_FIRMWARE ${PROJECT_BINARY_DIR}/demo-firmware/kivrel-demo-master-1.4.bgsf)
set(demo_image ${PROJECT_BINARY_DIR}/demo-firmware/kivrel-demo-master-1.4.bin)
add_custom_command(
  OUTPUT ${demo_image}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${demo_image} -DMAJOR=1 -DMINOR=4 -DSIZE=49152
          -P ${PROJECT_SOURCE_DIR}/cmake/MakeDemoFirmware.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/cmake/MakeDemoFirmware.cmake
  COMMENT "Writing the demo firmware image"
  VERBATIM)
add_custom_command(
  OUTPUT ${KIVREL_DEMO_FIRMWARE}
  COMMAND kivrel-fw pack --target master --chip 0x410 --address 0x08000000 --firmware-version 1.4
          ${demo_image} ${KIVREL_DEMO_FIRMWARE}
  DEPENDS kivrel-fw ${demo_image}
  COMMENT "Packing the demo master firmware"
  VERBATIM)
add_custom_target(kivrel_demo_firmware ALL DEPENDS ${KIVREL_DEMO_FIRMWARE})
if(BUILD_TESTING)
  # The packed file must be whole, for the master, and carry its version block where the
  # simulated MCU looks for it.
  add_test(NAME DemoFirmware.IsAValidMasterImageVersion14 COMMAND kivrel-fw info ${KIVREL_DEMO_FIRMWARE})
  set_tests_properties(DemoFirmware.IsAValidMasterImageVersion14 PROPERTIES
    PASS_REGULAR_EXPRESSION "target: +master.*version block: 1\\.4 at image offset.*valid")
endif()
