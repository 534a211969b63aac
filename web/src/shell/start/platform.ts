// The root's data-platform attribute lets the style sheet make room for the window's own
// title-bar buttons on macOS.

export type Platform = "macos" | "windows";

export function platformOf(userAgent: string): Platform | null {
  if (/\bMac(?:intosh| OS X)\b/.test(userAgent)) return "macos";
  if (/\bWindows\b/.test(userAgent)) return "windows";
  return null;
}

export function applyPlatform(
  root: HTMLElement = document.documentElement,
  readUserAgent: () => string = () => navigator.userAgent,
): void {
  let platform: Platform | null = null;
  try {
    platform = platformOf(readUserAgent());
  } catch {
    platform = null;
  }
  if (platform) root.setAttribute("data-platform", platform);
  else root.removeAttribute("data-platform");
}
