// The shared queues of earlier versions: emptied once, and the number of distinct postings
// they held is told to the user once. Any store failure counts as nothing cleared.

import { settingsKeys } from "../../shell/settingsKeys";
import type { SettingsStore } from "../../shell/settingsStore";
import { canonicalPostingUrl } from "./canonicalPostingUrl";

function linksOf(value: unknown): string[] | undefined {
  if (!Array.isArray(value) || value.length === 0) return undefined;
  return value.flatMap((element) => {
    const link =
      typeof element === "string"
        ? element
        : typeof element === "object" && element !== null
          ? (element as { url?: unknown }).url
          : undefined;
    return typeof link === "string" && link.trim() !== "" ? [link] : [];
  });
}

export async function migrateLegacyQueues(store: SettingsStore): Promise<number> {
  try {
    const canonical = new Set<string>();
    let counted = false;
    for (const key of settingsKeys.legacyApplyQueues) {
      const links = linksOf(await store.get(key));
      if (!links) continue;
      counted = true;
      for (const link of links) canonical.add(canonicalPostingUrl(link));
    }
    if (!counted) return 0;
    for (const key of settingsKeys.legacyApplyQueues) await store.set(key, []);
    return canonical.size;
  } catch (error) {
    console.warn("[migration] legacy queues could not be cleared", error);
    return 0;
  }
}
