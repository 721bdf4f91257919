#pragma once

// The keys of the program's own settings. Pages may add keys of their choosing to both stores.

// In CGlobalConfigBiz.
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_INPUT_ID[] = "TQ_GLOBAL_KEY_LAST_LOGIN_INPUT_ID";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_USER_ID[] = "TQ_GLOBAL_KEY_LAST_LOGIN_USER_ID";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_MOBILE[] = "TQ_GLOBAL_KEY_LAST_LOGIN_MOBILE";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_TENANT[] = "TQ_GLOBAL_KEY_LAST_LOGIN_TENANT";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_USER_NAME[] = "TQ_GLOBAL_KEY_LAST_LOGIN_USER_NAME";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_TOKEN[] = "TQ_GLOBAL_KEY_LAST_LOGIN_TOKEN";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_HUAWEI_TOKEN[] = "TQ_GLOBAL_KEY_LAST_LOGIN_HUAWEI_TOKEN";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_BIZ_TOKEN[] = "TQ_GLOBAL_KEY_LAST_LOGIN_BIZ_TOKEN";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_CSRFTOKEN[] = "TQ_GLOBAL_KEY_LAST_LOGIN_CSRFTOKEN";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_AREA_CODE[] = "TQ_GLOBAL_KEY_LAST_LOGIN_AREA_CODE";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_MAIN_ACCOUNT[] = "TQ_GLOBAL_KEY_LAST_LOGIN_MAIN_ACCOUNT";
inline constexpr char TQ_GLOBAL_KEY_LAST_LOGIN_ORG_IDS[] = "TQ_GLOBAL_KEY_LAST_LOGIN_ORG_IDS";
inline constexpr char TQ_GLOBAL_KEY_LAST_MOBILE_TYPE[] = "TQ_GLOBAL_KEY_LAST_MOBILE_TYPE";
inline constexpr char TQ_GLOBAL_KEY_DEVICE_ID[] = "TQ_GLOBAL_KEY_DEVICE_ID";
inline constexpr char TQ_GLOBAL_KEY_LAST_IM_FILES_SAVE_PATH[] = "TQ_GLOBAL_KEY_LAST_IM_FILES_SAVE_PATH";
inline constexpr char TQ_G_KEY_AUTO_DOWNLOAD_CHAT_FILE[] = "TQ_G_KEY_AUTO_DOWNLOAD_CHAT_FILE";
inline constexpr char TQ_G_KEY_SAVE_FILES_ALWAYS_ASK[] = "TQ_G_KEY_SAVE_FILES_ALWAYS_ASK";
inline constexpr char kMessageSoundKey[] = "JS_MsgSound";
inline constexpr char kStartAtPowerOnKey[] = "JS_StartUp-When-PowerOn";

// In CUserConfigBiz, also the one that calls itself global.
/// In the global store, followed by "_" and the uid.
inline constexpr char KVN_USER_LAST_SELECTED_ORGID_KEY[] = "KVN_USER_LAST_SELECTED_ORGID_KEY";
inline constexpr char TQ_USER_KEY_LAST_LOGIN_ORG_ID[] = "TQ_USER_KEY_LAST_LOGIN_ORG_ID";
inline constexpr char TQ_USER_KEY_LAST_ORG_VERSION[] = "TQ_USER_KEY_LAST_ORG_VERSION";
inline constexpr char TQ_USER_KEY_LAST_ORG_LOG_INFO_VERSION[] = "TQ_USER_KEY_LAST_ORG_LOG_INFO_VERSION";
inline constexpr char TQ_USER_KEY_FIRST_SYNC_ORG_DATA[] = "TQ_USER_KEY_FIRST_SYNC_ORG_DATA";
inline constexpr char TQ_GLOBAL_KEY_LAST_SPECIAL_ATTENTION_VERSION[] = "TQ_GLOBAL_KEY_LAST_SPECIAL_ATTENTION_VERSION";
inline constexpr char TQ_USER_KEY_LAST_CLIENT_VERSION[] = "TQ_USER_KEY_LAST_CLIENT_VERSION";
inline constexpr char TQ_USER_KEY_LAST_GROUP_VERSION[] = "TQ_USER_KEY_LAST_GROUP_VERSION";
inline constexpr char TQ_USER_KEY_LAST_CHAT_VERSION[] = "TQ_USER_KEY_LAST_CHAT_VERSION";
inline constexpr char TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION[] = "TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION";
inline constexpr char TQ_USER_KEY_LAST_CHECK_CLEAR_MSG_TIME[] = "TQ_USER_KEY_LAST_CHECK_CLEAR_MSG_TIME";
inline constexpr char TQ_USER_KEY_MSG_BOX_CURSOR[] = "TQ_USER_KEY_MSG_BOX_CURSOR";
inline constexpr char TQ_USER_KEY_MSG_BOX_LAST_VERSION[] = "TQ_USER_KEY_MSG_BOX_LAST_VERSION";
inline constexpr char kLocalCacheSavePathKey[] = "JS_localCacheSavePath";
