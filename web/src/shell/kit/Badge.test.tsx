import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { Badge } from "./Badge";

const badge = (ui: Parameters<typeof Badge>[0]) =>
  render(<Badge {...ui} />).container.querySelector(".badge")!;

describe("Badge", () => {
  it("shows an outcome's tone, label and blurb", () => {
    const el = badge({ outcome: "parked_captcha" });
    expect(el.className).toBe("badge badge-warn");
    expect(el.textContent).toBe("Captcha");
    expect(el.getAttribute("title")).toBe(
      "A captcha stopped the run. Open the posting and finish it by hand.",
    );
  });

  it("lets a detail override tone, label and blurb, keeping the outcome's icon", () => {
    const plain = badge({ outcome: "failed_form" }).querySelector("svg")!.getAttribute("class");
    const el = badge({
      outcome: "failed_form",
      bare: true,
      detail: { tone: "idle", label: "Timed out", blurb: "Slow site." },
    });
    expect(el.className).toBe("badge badge-idle badge-bare");
    expect([el.textContent, el.getAttribute("title")]).toEqual(["Timed out", "Slow site."]);
    expect(el.querySelector("svg")!.getAttribute("class")).toBe(plain);
  });

  it("an unknown outcome is neutral with the circle-slash icon; icon-only keeps the label for screen readers", () => {
    const unknown = badge({ outcome: "quantum_leap", iconOnly: true });
    expect(unknown.className).toBe("badge badge-neutral");
    expect(unknown.textContent).toBe("");
    expect(unknown.getAttribute("aria-label")).toBe("quantum_leap");
    const cancelled = badge({ outcome: "cancelled" }).querySelector("svg")!.getAttribute("class");
    expect(unknown.querySelector("svg")!.getAttribute("class")).toBe(cancelled);
  });
});
