import { act, render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { REVEAL_CLASS, StaggerList } from "./StaggerList";

const list = (keys: string[], as?: "div" | "ul") => (
  <StaggerList as={as} className="grid">
    {keys.map((key) => (
      <span key={key}>{key}</span>
    ))}
  </StaggerList>
);

// The test page has no AnimationEvent, so React listens for the prefixed name there: an event of
// that name carrying the animation's name.
function animationEnd(target: Element, animationName: string) {
  const name = "AnimationEvent" in window ? "animationend" : "webkitAnimationEnd";
  const event = new Event(name, { bubbles: true });
  Object.defineProperty(event, "animationName", { value: animationName });
  act(() => void target.dispatchEvent(event));
}

const itemOf = (container: HTMLElement, text: string) =>
  [...container.querySelectorAll(".grid > *")].find(
    (item) => item.textContent === text,
  ) as HTMLElement;

describe("StaggerList", () => {
  it("staggers the first items and reveals later ones at once, each item once", () => {
    const { container, rerender } = render(list(["a", "b", "c"]));
    const delays = () =>
      [...container.querySelectorAll<HTMLElement>(".grid > *")].map((item) => [
        item.textContent,
        item.classList.contains(REVEAL_CLASS) ? item.style.animationDelay : "done",
      ]);
    expect(delays()).toEqual([
      ["a", "0.04s"],
      ["b", "0.08s"],
      ["c", "0.12s"],
    ]);

    animationEnd(itemOf(container, "a"), "stagger-reveal");
    // Another animation inside the item, or one of another name, does not end the reveal.
    const inner = itemOf(container, "b").firstElementChild!;
    animationEnd(inner, "stagger-reveal");
    animationEnd(itemOf(container, "c"), "spin");
    expect(delays()).toEqual([
      ["a", "done"],
      ["b", "0.08s"],
      ["c", "0.12s"],
    ]);

    // "a" moves to the end: it does not reveal again; "d" is new and appears without waiting.
    rerender(list(["d", "b", "c", "a"]));
    expect(delays()).toEqual([
      ["d", "0s"],
      ["b", "0.08s"],
      ["c", "0.12s"],
      ["a", "done"],
    ]);
  });

  it("draws list items in a list", () => {
    const { container } = render(list(["a", "b"], "ul"));
    expect(container.querySelector("ul.grid")?.children).toHaveLength(2);
    expect([...container.querySelectorAll("ul.grid > li")].map((li) => li.textContent)).toEqual([
      "a",
      "b",
    ]);
  });
});
