import { Check, FileText, Link2, MoreHorizontal, X } from "lucide-react";
import { useState } from "react";
import { timeAgo } from "../board/timeAgo";
import { cx, Menu, MenuItem, MenuSeparator } from "../shell/kit";
import { isLink, isWebAddress, type CandidateDocument } from "./documentStore";
import {
  canArchive,
  canSetDefault,
  canUnarchive,
  documentBadges,
  documentSubtitle,
} from "./documentView";

export type DocumentAction =
  | "preview"
  | "open-link"
  | "download"
  | "download-docx"
  | "open-application"
  | "set-default"
  | "archive"
  | "unarchive"
  | "trash"
  | "untrash";

export function DocumentRow({
  doc,
  onAction,
  onRename,
}: {
  doc: CandidateDocument;
  onAction: (action: DocumentAction, doc: CandidateDocument) => void;
  onRename: (doc: CandidateDocument, name: string) => Promise<void>;
}) {
  const [menu, setMenu] = useState(false);
  const [renaming, setRenaming] = useState<string | null>(null);
  const link = isLink(doc);
  // Stored addresses come from users and imports: only web addresses are ever opened.
  const openable = link && isWebAddress((doc.url ?? "").trim());
  const subtitle = documentSubtitle(doc);
  const added = timeAgo(doc.createdAt);
  const used = timeAgo(doc.lastUsedAt);
  const act = (action: DocumentAction) => () => {
    setMenu(false);
    onAction(action, doc);
  };
  const saveName = async () => {
    const next = (renaming ?? "").trim();
    if (next && next !== doc.name) await onRename(doc, next);
    setRenaming(null);
  };
  return (
    <tr className={cx("doc-row", doc.status !== "active" && "is-dim")} data-doc-id={doc.id}>
      <td>
        <div className="row-3 row-top">
          <span
            className={cx(
              "doc-icon",
              doc.isDefault && "is-default",
              link && "is-link",
              doc.origin !== "uploaded" && "is-generated",
            )}
          >
            {link ? (
              <Link2 size={16} aria-hidden="true" />
            ) : (
              <FileText size={16} aria-hidden="true" />
            )}
          </span>
          <div className="stack-1">
            {renaming !== null ? (
              <div className="row-1">
                <input
                  className="input"
                  aria-label="Document name"
                  autoFocus
                  value={renaming}
                  onFocus={(e) => e.target.select()}
                  onChange={(e) => setRenaming(e.target.value)}
                  onKeyDown={(e) => {
                    if (e.key === "Enter") void saveName();
                    if (e.key === "Escape") {
                      e.stopPropagation();
                      setRenaming(null);
                    }
                  }}
                />
                <button
                  type="button"
                  className="icon-button"
                  aria-label="Save name"
                  onClick={() => void saveName()}
                >
                  <Check size={14} aria-hidden="true" />
                </button>
                <button
                  type="button"
                  className="icon-button"
                  aria-label="Cancel rename"
                  onClick={() => setRenaming(null)}
                >
                  <X size={14} aria-hidden="true" />
                </button>
              </div>
            ) : (
              <span className="text-strong truncate" title={doc.name}>
                {doc.name}
              </span>
            )}
            <div className="profile-chips">
              {documentBadges(doc).map((b) => (
                <span
                  key={b.label}
                  className={cx("doc-badge", `is-${b.tone}`, b.pastel && `pastel-${b.pastel}`)}
                >
                  {b.label}
                  {b.company && <span className="doc-badge-company"> {b.company}</span>}
                </span>
              ))}
            </div>
            {subtitle && <span className="text-muted t-12 truncate">{subtitle}</span>}
            {link && !openable && (
              <span className="text-warn t-12">
                This address is not a web link, so it is shown as text and never opened.
              </span>
            )}
            <span className="text-faint t-12">
              {added ? `Added ${added}` : "Just added"}
              {used ? ` · Used ${used}` : ""}
            </span>
          </div>
        </div>
      </td>
      <td className="t-13">{added ?? "Just now"}</td>
      <td className="t-13">{used ?? "Not yet"}</td>
      <td>
        <Menu
          open={menu}
          onClose={() => setMenu(false)}
          align="right"
          label={`Actions for ${doc.name}`}
          trigger={
            <button
              type="button"
              className="icon-button"
              aria-label={`Actions for ${doc.name}`}
              aria-haspopup="menu"
              aria-expanded={menu}
              onClick={() => setMenu((m) => !m)}
            >
              <MoreHorizontal size={16} aria-hidden="true" />
            </button>
          }
        >
          {link ? (
            openable && <MenuItem onClick={act("open-link")}>Open link</MenuItem>
          ) : (
            <>
              <MenuItem onClick={act("preview")}>Preview</MenuItem>
              <MenuItem onClick={act("download")}>Download</MenuItem>
              {doc.docxPath && <MenuItem onClick={act("download-docx")}>Download DOCX</MenuItem>}
            </>
          )}
          {doc.origin !== "uploaded" && doc.runId && (
            <MenuItem onClick={act("open-application")}>Open application</MenuItem>
          )}
          <MenuSeparator />
          {canSetDefault(doc) && <MenuItem onClick={act("set-default")}>Set as default</MenuItem>}
          <MenuItem
            onClick={() => {
              setMenu(false);
              setRenaming(doc.name);
            }}
          >
            Rename
          </MenuItem>
          {canArchive(doc) && <MenuItem onClick={act("archive")}>Archive</MenuItem>}
          {canUnarchive(doc) && <MenuItem onClick={act("unarchive")}>Move back to active</MenuItem>}
          {doc.status === "trashed" ? (
            <MenuItem onClick={act("untrash")}>Take out of trash</MenuItem>
          ) : (
            <MenuItem danger onClick={act("trash")}>
              Move to trash
            </MenuItem>
          )}
        </Menu>
      </td>
    </tr>
  );
}
