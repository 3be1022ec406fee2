# The report selector, the user SQL reports and the report wizard (included by
# reports/CMakeLists.txt).
tavex_area(user DEPENDS tavex_ui_inventory tavex_plugin_spreadsheet tavex_plugin_core tavex_db_module
  tavex_platform_data tavex_platform_ui tavex_core_images tavex_core_storage tavex_core_log Qt6::Widgets
  TEST_DEPENDS tavex_db_schema tavex_host_model)
tavex_area(selector DEPENDS tavex_reports_user tavex_reports_standard_summary tavex_reports_standard_works
  tavex_plugin_spreadsheet tavex_plugin_core tavex_plugin_helptopics tavex_platform_registry tavex_platform_ui
  tavex_core_images tavex_core_storage Qt6::Widgets
  TEST_DEPENDS tavex_db_schema tavex_host_model)
# The plug-in reaches the selector through the reports' services.
target_link_libraries(tavex_reports_services PUBLIC tavex_reports_selector)
# The report wizard.
tavex_area(wizard DEPENDS tavex_reports_selector tavex_objects_typelib tavex_db_types tavex_db_module tavex_db_services tavex_db_dialect
  tavex_platform_automation tavex_platform_system tavex_platform_ui tavex_core_log tavex_core_images tavex_core_widgets
  tavex_controls_edits tavex_plugin_dictionaries_combos tavex_plugin_core tavex_plugin_map tavex_plugin_spreadsheet
  tavex_platform_host Qt6::Widgets
  TEST_DEPENDS tavex_db_schema tavex_host_model)
target_link_libraries(tavex_reports_services PUBLIC tavex_reports_wizard)
