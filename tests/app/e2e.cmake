salon_script_test(e2e.title_to_map app ${CMAKE_CURRENT_LIST_DIR}/scripts/title_to_map.txt
  "scene Loading" "scene MainScreen" "music play \"superstarBG.mp3\" loop=1"
  "host hideBanner" "host showRectBanner" "scene LevelScreen" "tempNext=0")
