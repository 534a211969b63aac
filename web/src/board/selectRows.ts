// A select whose column list is ordinary text. The client library parses literal column lists
// at the type level, which gives up on long or computed ones; callers type the rows they read.

import type { BackendClient } from "../shell/backendClient";

export function selectRows(
  client: BackendClient,
  table: string,
  columns: string,
  options?: { count?: "exact"; head?: boolean },
) {
  return client.from(table).select(columns as "*", options);
}
