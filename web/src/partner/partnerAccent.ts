// A partner's accent colour turned into the eleven custom properties that recolour the
// interface: text colours dark or light enough to read on white and on the dark card surface,
// and the fills, surfaces, borders and focus rings around them.

export const DARK_CARD_SURFACE = "#121e33";

export const PARTNER_ACCENT_PROPERTIES = [
  "--partner-accent",
  "--partner-accent-hover",
  "--partner-accent-fill",
  "--partner-accent-surface",
  "--partner-accent-border",
  "--partner-accent-ring",
  "--partner-accent-dark",
  "--partner-accent-hover-dark",
  "--partner-accent-surface-dark",
  "--partner-accent-border-dark",
  "--partner-accent-ring-dark",
] as const;

export type PartnerAccentProperty = (typeof PARTNER_ACCENT_PROPERTIES)[number];

type Rgb = readonly [number, number, number];

const COLOUR = /^#[0-9a-fA-F]{6}$/;
const WHITE: Rgb = [255, 255, 255];
const BLACK: Rgb = [0, 0, 0];
const READABLE = 4.5;

export function isAccentColour(value: unknown): value is string {
  return typeof value === "string" && COLOUR.test(value);
}

function rgbOf(colour: string): Rgb {
  const n = Number.parseInt(colour.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

function hexOf(rgb: Rgb): string {
  return `#${rgb.map((c) => c.toString(16).padStart(2, "0")).join("")}`;
}

/** a + (b - a) × t per channel, clamped and rounded half up. */
function mix(a: Rgb, b: Rgb, t: number): Rgb {
  return a.map((c, i) =>
    Math.min(255, Math.max(0, Math.floor(c + (b[i]! - c) * t + 0.5))),
  ) as unknown as Rgb;
}

function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((value) => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrastRatio(a: string, b: string): number {
  const la = luminance(rgbOf(a));
  const lb = luminance(rgbOf(b));
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

/** The first step toward `toward` (0, 0.05, 0.10 …) that reads against `surface`. */
function readableStep(accent: Rgb, toward: Rgb, surface: string, fallback: string): string {
  for (let t = 0; t <= 1; t += 0.05) {
    const candidate = hexOf(mix(accent, toward, t));
    if (contrastRatio(candidate, surface) >= READABLE) return candidate;
  }
  return fallback;
}

const ring = (rgb: Rgb, alpha: string) => `rgba(${rgb.join(", ")}, ${alpha})`;

export function partnerAccentVariables(
  accent: unknown,
): Record<PartnerAccentProperty, string> | null {
  if (!isAccentColour(accent)) return null;
  const base = rgbOf(accent.toLowerCase());
  const dark = rgbOf(DARK_CARD_SURFACE);
  const lightText = readableStep(base, BLACK, "#ffffff", "#000000");
  const darkText = readableStep(base, WHITE, DARK_CARD_SURFACE, "#ffffff");
  return {
    "--partner-accent": lightText,
    "--partner-accent-hover": hexOf(mix(rgbOf(lightText), BLACK, 0.15)),
    "--partner-accent-fill": hexOf(base),
    "--partner-accent-surface": hexOf(mix(base, WHITE, 0.9)),
    "--partner-accent-border": hexOf(mix(base, WHITE, 0.7)),
    "--partner-accent-ring": ring(base, "0.3"),
    "--partner-accent-dark": darkText,
    "--partner-accent-hover-dark": hexOf(mix(rgbOf(darkText), WHITE, 0.15)),
    "--partner-accent-surface-dark": hexOf(mix(base, dark, 0.9)),
    "--partner-accent-border-dark": hexOf(mix(base, dark, 0.7)),
    "--partner-accent-ring-dark": ring(rgbOf(darkText), "0.35"),
  };
}

export function clearPartnerAccent(element: HTMLElement): void {
  for (const property of PARTNER_ACCENT_PROPERTIES) element.style.removeProperty(property);
}

export function applyPartnerAccent(element: HTMLElement, accent: unknown): void {
  clearPartnerAccent(element);
  const variables = partnerAccentVariables(accent);
  if (!variables) return;
  for (const property of PARTNER_ACCENT_PROPERTIES) {
    element.style.setProperty(property, variables[property]);
  }
}
