# Test binaries of the modules beyond core: binary, folder under tests/, module it tests. A row
# whose module does not exist (no sources yet) is skipped.
set(AEGIS_TEST_TABLE
  test_services   platform/services aegis_services
  test_input      platform/input    aegis_input
  test_audio      platform/audio    aegis_audio
  test_assets     platform/assets   aegis_assets
  test_config     config            aegis_config
  test_render     platform/render   aegis_render
  test_physics    platform/physics  aegis_physics
  test_tween      platform/tween    aegis_tween
  test_anim       platform/anim     aegis_anim
  test_vcam       platform/vcam     aegis_vcam
  test_ui         platform/ui       aegis_ui
  test_game       game              aegis_game
  test_game_audio audio             aegis_game_audio
  test_game_ui    ui                aegis_game_ui
  test_combat     combat            aegis_combat
  test_devtools   devtools          aegis_devtools
  test_world      world             aegis_world
  test_economy    economy           aegis_economy
  test_store      store             aegis_store
  test_util       util              aegis_util
  test_damage     damage            aegis_damage
  test_spells     spells            aegis_spells
  test_arena      arena             aegis_arena
  test_camera     camera            aegis_camera
  test_tutorial   tutorial          aegis_tutorial
  test_control    control           aegis_control
)
list(LENGTH AEGIS_TEST_TABLE _n)
math(EXPR _last "${_n} - 1")
foreach(_i RANGE 0 ${_last} 3)
  math(EXPR _j "${_i} + 1")
  math(EXPR _k "${_i} + 2")
  list(GET AEGIS_TEST_TABLE ${_i} _name)
  list(GET AEGIS_TEST_TABLE ${_j} _dir)
  list(GET AEGIS_TEST_TABLE ${_k} _module)
  if(TARGET ${_module})
    aegis_test(${_name} ${_dir} ${_module})
  endif()
endforeach()
