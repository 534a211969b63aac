/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_BACKEND_URL: string;
  readonly VITE_BACKEND_ANON_KEY: string;
  readonly VITE_SITE_ORIGIN: string;
  readonly VITE_CLOUD_ORIGIN: string;
  readonly VITE_TOVREN_SUPABASE_URL: string;
  readonly VITE_TOVREN_SUPABASE_ANON_KEY: string;
  readonly VITE_BUILTIN_PARTNER_ID: string;
  readonly VITE_STAFFING_EXTRA_ORIGINS: string;
  readonly VITE_CLAUDE_CODE_INSTALL_URL: string;
  readonly VITE_LOGO_EXTRACT_ORIGIN: string;
  readonly VITE_FAVICON_ORIGIN: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
