// What the browser specs know of the local stand-ins that tests/browser/run.mjs started.

export interface LocalServices {
  backend: { url: string; anonKey: string };
  site: { url: string; signInEndpoint: string; lastLink: string };
  cloud: { url: string; faults: string };
  /** The partner platform: a partner's staffing system and the built-in connector's project. */
  partner: {
    url: string;
    anonKey: string;
    accounts: Array<{ email: string; password: string; role: string }>;
  };
  accounts: Array<{ email: string; password: string; role: string }>;
}

export function localServices(): LocalServices {
  const text = process.env.PELBROOK_TEST_SERVICES;
  if (!text) throw new Error("PELBROOK_TEST_SERVICES is not set: run npm run test:browser");
  return JSON.parse(text) as LocalServices;
}

export function demoAccount(email: string) {
  const account = localServices().accounts.find((a) => a.email === email);
  if (!account) throw new Error(`no demo account ${email}`);
  return account;
}

/** The last sign-in link the website stand-in "e-mailed" to an address. */
export async function lastEmailedLink(email: string): Promise<string> {
  const response = await fetch(`${localServices().site.lastLink}${encodeURIComponent(email)}`);
  if (!response.ok) throw new Error(`no e-mail was sent to ${email}`);
  return ((await response.json()) as { link: string }).link;
}
