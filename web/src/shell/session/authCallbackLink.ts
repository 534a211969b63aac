// Sign-in links e-mailed by the website open the program through the pelbrook:// scheme, as
// pelbrook://auth/callback?token_hash=…&type=…. Each token hash is verified at most once per
// run of the page, however often the link is delivered.

export const CALLBACK_TYPES = ["magiclink", "invite", "recovery"] as const;
export type CallbackType = (typeof CALLBACK_TYPES)[number];

export interface AuthCallbackLink {
  token_hash: string;
  type: CallbackType;
}

export const EXPIRED_LINK_TEXT =
  "This link has expired. Request a new one from the portal sign-in page.";

/** The callback a link text carries, or null for anything else (ignored without a message). */
export function parseAuthCallbackLink(text: unknown): AuthCallbackLink | null {
  if (typeof text !== "string") return null;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== "pelbrook:" || url.host !== "auth" || url.pathname !== "/callback") {
    return null;
  }
  const tokenHash = url.searchParams.get("token_hash") ?? "";
  const type = url.searchParams.get("type") ?? "";
  if (tokenHash === "" || !(CALLBACK_TYPES as readonly string[]).includes(type)) return null;
  return { token_hash: tokenHash, type: type as CallbackType };
}

export interface CallbackLinkHandlerOptions {
  /** Verifies the one-time token; answers with the backend's error, if any. */
  verify(link: AuthCallbackLink): Promise<{ error: unknown }>;
  /** Called when the backend refuses the token (expired or already used). */
  onRefused(): void;
  /** Token hashes already handled in this run; shared by every handler of the page. */
  used: Set<string>;
}

/**
 * Handles one link text; settles when its verification has. The hash is marked used before
 * the verification starts, so a link delivered twice at once is verified once.
 */
export function createCallbackLinkHandler({ verify, onRefused, used }: CallbackLinkHandlerOptions) {
  return async (text: unknown): Promise<void> => {
    const link = parseAuthCallbackLink(text);
    if (!link || used.has(link.token_hash)) return;
    used.add(link.token_hash);
    const { error } = await verify(link);
    if (error) onRefused();
  };
}
