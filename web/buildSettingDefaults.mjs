// Where the outside services are when the build is not told otherwise: the local stand-ins of
// testkit/ on 127.0.0.1. A release build sets the VITE_ variables in its environment.
export const buildSettingDefaults = {
  VITE_BACKEND_URL: "http://127.0.0.1:54321",
  // The backend vendor's publishable key form: "sb_publishable_" and 31 more characters.
  VITE_BACKEND_ANON_KEY: "sb_publishable_testkit_local_anon_key_00000000",
  VITE_SITE_ORIGIN: "http://127.0.0.1:54330",
  VITE_CLOUD_ORIGIN: "http://127.0.0.1:54340",
};
