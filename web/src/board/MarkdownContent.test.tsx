import { fireEvent, render } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "../host/testing/hostFake";
import { MarkdownContent } from "./MarkdownContent";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

it("renders Markdown, raw HTML only as text, and opens web and mail links outside the window", () => {
  host = installFakeHost();
  const text = [
    "## About",
    "",
    "| a | b |",
    "|---|---|",
    "| 1 | 2 |",
    "",
    '<img src=x onerror="window.pwned=1"><script>window.pwned=2</script>',
    "",
    "<div>Benefits: <b>401(k)</b> match</div>",
    "",
    "Questions? Write to <span>us</span> at [jobs@example.com](mailto:jobs@example.com).",
    "",
    "[apply](https://jobs.example.com/1) [bad](javascript:alert(1)) [file](file:///etc/passwd)",
  ].join("\n");
  const { container } = render(<MarkdownContent className=" extra ">{text}</MarkdownContent>);
  expect(container.firstElementChild!.className).toBe("markdown-content extra");
  expect(container.querySelector("h2")?.textContent).toBe("About");
  expect(container.querySelector("table")).not.toBeNull();
  expect(container.querySelector("img, script")).toBeNull();
  expect(
    container.querySelector(".markdown-content :is(div, b, span:not(.markdown-link-inert))"),
  ).toBeNull();
  // What raw HTML says is still there to read, as text.
  expect(container.textContent).toContain('<img src=x onerror="window.pwned=1">');
  expect(container.textContent).toContain("<div>Benefits: <b>401(k)</b> match</div>");
  expect(container.textContent).toContain("Write to <span>us</span> at");
  const links = container.querySelectorAll("a");
  expect(links).toHaveLength(2);
  expect(links[1]!.getAttribute("target")).toBe("_blank");
  expect(links[1]!.getAttribute("rel")).toBe("noreferrer noopener");
  fireEvent.click(links[0]!);
  fireEvent.click(links[1]!);
  expect(host.callsOf("plugin:shell|open")).toEqual([
    { path: "mailto:jobs@example.com" },
    { path: "https://jobs.example.com/1" },
  ]);
  expect(container.textContent).toContain("bad");
});
