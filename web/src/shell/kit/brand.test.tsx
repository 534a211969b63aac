import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { BrandMark } from "./BrandMark";

describe("BrandMark", () => {
  it("shows a partner's logo, and the product's word mark once that logo fails to load", () => {
    const { container, rerender } = render(
      <BrandMark partner={{ name: "Acme", logoUrl: "https://x/a.png" }} />,
    );
    expect(screen.getByText("Powered by Pelbrook")).toBeTruthy();
    expect(container.querySelector(".brand-partner")!.getAttribute("title")).toBe("Acme");

    fireEvent.error(container.querySelector(".brand-partner-logo")!);
    expect(container.querySelector(".brand-partner")).toBeNull();
    expect(container.querySelector(".brand-word")!.textContent).toBe("Pelbrook");
    expect(container.querySelector(".brand-word-accent")!.textContent).toBe("brook");

    rerender(<BrandMark partner={{ name: "Acme", logoUrl: "https://x/b.png" }} />);
    expect(container.querySelector(".brand-partner-logo")!.getAttribute("src")).toBe(
      "https://x/b.png",
    );
  });

  it("names an unnamed partner's logo for assistive technology", () => {
    render(<BrandMark partner={{ logoUrl: "https://x/a.png" }} />);
    expect(screen.getByAltText("Company logo")).toBeTruthy();
  });

  it("markOnly shows only the product mark, also for a partner, and is a window drag region", () => {
    const { container } = render(
      <BrandMark markOnly size={30} partner={{ name: "Acme", logoUrl: "https://x/a.png" }} />,
    );
    expect(container.querySelector(".brand-word")).toBeNull();
    expect(container.querySelector(".brand-partner")).toBeNull();
    expect((container.querySelector(".brand-mark") as HTMLElement).style.height).toBe("30px");
    expect(container.querySelector(".brand")!.hasAttribute("data-drag-region")).toBe(true);
  });
});
