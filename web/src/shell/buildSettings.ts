// The outside services' addresses, fixed when the front end is built (see vite.config.ts).
export const buildSettings = {
  backendUrl: import.meta.env.VITE_BACKEND_URL,
  backendAnonKey: import.meta.env.VITE_BACKEND_ANON_KEY,
  siteOrigin: import.meta.env.VITE_SITE_ORIGIN,
  cloudOrigin: import.meta.env.VITE_CLOUD_ORIGIN,
  tovrenUrl: import.meta.env.VITE_TOVREN_SUPABASE_URL,
  tovrenAnonKey: import.meta.env.VITE_TOVREN_SUPABASE_ANON_KEY,
  builtInPartnerId: import.meta.env.VITE_BUILTIN_PARTNER_ID,
  staffingExtraOrigins: import.meta.env.VITE_STAFFING_EXTRA_ORIGINS,
  claudeCodeInstallUrl: import.meta.env.VITE_CLAUDE_CODE_INSTALL_URL,
  logoExtractionOrigin: import.meta.env.VITE_LOGO_EXTRACT_ORIGIN,
  faviconOrigin: import.meta.env.VITE_FAVICON_ORIGIN,
} as const;

/** The website's endpoint that e-mails sign-in and password-reset links. */
export function signInEmailEndpoint(origin: string = buildSettings.siteOrigin): string {
  return `${origin.replace(/\/+$/, "")}/api/auth/desktop`;
}

/** An address on the website, such as "/portal/candidates". */
export function siteAddress(path: string, origin: string = buildSettings.siteOrigin): string {
  return `${origin.replace(/\/+$/, "")}${path}`;
}

/** The website as people know it: its host name and port, without the scheme. */
export function siteDomain(origin: string = buildSettings.siteOrigin): string {
  try {
    return new URL(origin).host || origin;
  } catch {
    return origin;
  }
}
