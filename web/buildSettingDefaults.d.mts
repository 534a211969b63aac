export declare const buildSettingDefaults: {
  VITE_BACKEND_URL: string;
  VITE_BACKEND_ANON_KEY: string;
  VITE_SITE_ORIGIN: string;
  VITE_CLOUD_ORIGIN: string;
  VITE_TOVREN_SUPABASE_URL: string;
  VITE_TOVREN_SUPABASE_ANON_KEY: string;
  VITE_BUILTIN_PARTNER_ID: string;
  VITE_STAFFING_EXTRA_ORIGINS: string;
  VITE_CLAUDE_CODE_INSTALL_URL: string;
  VITE_LOGO_EXTRACT_ORIGIN: string;
  VITE_FAVICON_ORIGIN: string;
};
export type BuildSettings = typeof buildSettingDefaults;
export declare function resolveBuildSettings(
  env: Record<string, string | undefined>,
): BuildSettings;
export declare function partnerPlatformPort(env: Record<string, string | undefined>): number;
