import { fireEvent, render } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "../shell/hostFake";
import { MarkdownContent } from "./MarkdownContent";

let host: FakeHost | undefined;
afterEach(() => host?.uninstall());

it("renders Markdown, never raw HTML, and opens only web links, in the system browser", () => {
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
    "[apply](https://jobs.example.com/1) [bad](javascript:alert(1)) [file](file:///etc/passwd)",
  ].join("\n");
  const { container } = render(<MarkdownContent className=" extra ">{text}</MarkdownContent>);
  expect(container.firstElementChild!.className).toBe("markdown-content extra");
  expect(container.querySelector("h2")?.textContent).toBe("About");
  expect(container.querySelector("table")).not.toBeNull();
  expect(container.querySelector("img, script")).toBeNull();
  const links = container.querySelectorAll("a");
  expect(links).toHaveLength(1);
  expect(links[0]!.getAttribute("target")).toBe("_blank");
  expect(links[0]!.getAttribute("rel")).toBe("noreferrer noopener");
  fireEvent.click(links[0]!);
  expect(host.callsOf("plugin:shell|open")).toEqual([{ path: "https://jobs.example.com/1" }]);
  expect(container.textContent).toContain("bad");
});
