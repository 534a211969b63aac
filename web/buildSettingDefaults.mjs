// Where the outside services are when the build is not told otherwise: the local stand-ins of
// testkit/ on 127.0.0.1. A release build sets the VITE_ variables in its environment.
export const buildSettingDefaults = {
  VITE_BACKEND_URL: "http://127.0.0.1:54321",
  // The backend vendor's publishable key form: "sb_publishable_" and 31 more characters.
  VITE_BACKEND_ANON_KEY: "sb_publishable_testkit_local_anon_key_00000000",
  VITE_SITE_ORIGIN: "http://127.0.0.1:54330",
  VITE_CLOUD_ORIGIN: "http://127.0.0.1:54340",
  // The built-in partner connector's own backend project: locally the partner platform
  // stand-in (testkit/start.mjs --partner-port), which also serves the seeded partner's
  // staffing platform. An empty address or key switches the connector off.
  VITE_TOVREN_SUPABASE_URL: "http://127.0.0.1:54350",
  VITE_TOVREN_SUPABASE_ANON_KEY: "sb_publishable_testkit_partner_anon_key_000000",
  // The partner company whose operators and candidates use the built-in connector (seeded).
  VITE_BUILTIN_PARTNER_ID: "b9e37499-13a5-5a61-ba26-38cd3225043c",
  // Staffing platform addresses allowed besides the hosted form ("https://" + a 20-character
  // project reference + the hosted domain): exact origins separated by spaces. A release build
  // sets it empty, so only the hosted form passes.
  VITE_STAFFING_EXTRA_ORIGINS: "http://127.0.0.1:54350",
  // Where the Preferences page sends users who want to run on their own Claude plan.
  VITE_CLAUDE_CODE_INSTALL_URL: "https://docs.anthropic.com/en/docs/claude-code/setup",
  // The job-posting extraction service and the favicon service that company logos come from.
  VITE_LOGO_EXTRACT_ORIGIN: "http://127.0.0.1:54360",
  VITE_FAVICON_ORIGIN: "http://127.0.0.1:54361",
};

/** The port of an address, or its scheme's default port. */
function portOf(address) {
  const url = new URL(address);
  return Number(url.port || (url.protocol === "https:" ? 443 : 80));
}

/**
 * The settings of one build: the environment's VITE_ values over the defaults. The partner
 * platform's address, when the environment does not give it, follows the backend's port (29
 * above it, as in the defaults), so builds for tests on other ports keep their stand-ins apart.
 */
export function resolveBuildSettings(env) {
  const settings = Object.fromEntries(
    Object.entries(buildSettingDefaults).map(([name, fallback]) => [
      name,
      env[name] !== undefined && env[name] !== "" ? env[name] : fallback,
    ]),
  );
  if (!env.VITE_TOVREN_SUPABASE_URL && env.VITE_BACKEND_URL) {
    const partner = `http://127.0.0.1:${portOf(env.VITE_BACKEND_URL) + 29}`;
    settings.VITE_TOVREN_SUPABASE_URL = partner;
    if (env.VITE_STAFFING_EXTRA_ORIGINS === undefined) settings.VITE_STAFFING_EXTRA_ORIGINS = partner;
  }
  // An explicitly empty connector setting stays empty: the connector is off in that build.
  for (const name of ["VITE_TOVREN_SUPABASE_URL", "VITE_TOVREN_SUPABASE_ANON_KEY", "VITE_STAFFING_EXTRA_ORIGINS"]) {
    if (env[name] === "") settings[name] = "";
  }
  return settings;
}

/** The partner platform stand-in's port for a build's settings. */
export function partnerPlatformPort(env) {
  return portOf(resolveBuildSettings(env).VITE_TOVREN_SUPABASE_URL);
}
