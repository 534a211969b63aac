export declare const buildSettingDefaults: {
  VITE_BACKEND_URL: string;
  VITE_BACKEND_ANON_KEY: string;
  VITE_SITE_ORIGIN: string;
  VITE_CLOUD_ORIGIN: string;
};
