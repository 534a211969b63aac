// A job description from the backend as Markdown (with the GitHub extensions). Raw HTML in the
// text is shown as text, never run; links open in the system browser, and only web links do.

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

function Link({
  href,
  children,
  node: _node,
  ...rest
}: AnchorHTMLAttributes<HTMLAnchorElement> & { node?: unknown }) {
  const target = webLink(href);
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
      <Markdown remarkPlugins={[remarkGfm]} skipHtml components={{ a: Link }}>
        {children}
      </Markdown>
    </div>
  );
}
