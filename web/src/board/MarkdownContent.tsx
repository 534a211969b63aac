// A job description from the backend as Markdown (with the GitHub extensions). Raw HTML in the
// text is shown as text, never run; web and mail links open outside the window, through the
// same rule as every outside link, and no other link does.

import type { AnchorHTMLAttributes, MouseEvent } from "react";
import Markdown from "react-markdown";
import remarkGfm from "remark-gfm";
import { openExternal } from "../shell/openExternal";

/** The address when it is an absolute http(s) link, else null. */
export function webLink(href: unknown): string | null {
  if (typeof href !== "string") return null;
  try {
    const url = new URL(href);
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
  } catch {
    return null;
  }
}

/** A web link, or a mail link with an address, as the outside-link rule opens it; else null. */
export function outsideLink(href: unknown): string | null {
  if (typeof href === "string" && /^mailto:[^\s]+$/i.test(href.trim())) return href.trim();
  return webLink(href);
}

interface MdNode {
  type: string;
  value?: string;
  children?: MdNode[];
}

const FLOW_PARENTS = new Set(["root", "blockquote", "listItem", "footnoteDefinition"]);

/** Turns raw HTML into its text: a block of it becomes a paragraph, inline HTML plain text. */
function htmlAsText() {
  const walk = (node: MdNode) => {
    if (!node.children) return;
    node.children = node.children.map((child) => {
      if (child.type !== "html") {
        walk(child);
        return child;
      }
      const text = { type: "text", value: child.value ?? "" };
      return FLOW_PARENTS.has(node.type) ? { type: "paragraph", children: [text] } : text;
    });
  };
  return (tree: MdNode) => walk(tree);
}

function Link({
  href,
  children,
  node: _node,
  ...rest
}: AnchorHTMLAttributes<HTMLAnchorElement> & { node?: unknown }) {
  const target = outsideLink(href);
  if (!target) return <span className="markdown-link-inert">{children}</span>;
  const open = (event: MouseEvent<HTMLAnchorElement>) => {
    event.preventDefault();
    void openExternal(target);
  };
  return (
    <a {...rest} href={target} target="_blank" rel="noreferrer noopener" onClick={open}>
      {children}
    </a>
  );
}

export function MarkdownContent({ children, className }: { children: string; className?: string }) {
  const extra = className?.trim();
  return (
    <div className={extra ? `markdown-content ${extra}` : "markdown-content"}>
      <Markdown remarkPlugins={[remarkGfm, htmlAsText]} components={{ a: Link }}>
        {children}
      </Markdown>
    </div>
  );
}
