/// <reference types="vite/client" />

interface ImportMetaEnv {
  readonly VITE_BACKEND_URL: string;
  readonly VITE_BACKEND_ANON_KEY: string;
  readonly VITE_SITE_ORIGIN: string;
  readonly VITE_CLOUD_ORIGIN: string;
}

interface ImportMeta {
  readonly env: ImportMetaEnv;
}
