// Which folders the page may hand to open_path as a run folder. The path comes from the worker,
// a separate program, so it is trusted only when it lies inside the data folder's runs/ or
// cloud-runs/ after resolving "." and empty segments; any ".." is refused outright.

const RUN_ROOTS = ["runs", "cloud-runs"];

/** The path's segments, or null when it is not absolute or climbs with "..". */
function segmentsOf(path: string): string[] | null {
  if (!path.startsWith("/") || path.includes("\0")) return null;
  const segments: string[] = [];
  for (const segment of path.split("/")) {
    if (segment === "" || segment === ".") continue;
    if (segment === "..") return null;
    segments.push(segment);
  }
  return segments;
}

/** The resolved run folder when it lies inside the data folder's run roots, else null. */
export function runFolderInside(path: unknown, dataDir: string): string | null {
  if (typeof path !== "string") return null;
  const base = segmentsOf(dataDir);
  const target = segmentsOf(path);
  if (!base || !target || target.length < base.length + 2) return null;
  if (base.some((segment, i) => target[i] !== segment)) return null;
  if (!RUN_ROOTS.includes(target[base.length]!)) return null;
  return `/${target.join("/")}`;
}
