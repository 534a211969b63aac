// Shown when a folder can't be opened because no program shows folders here: what is missing,
// and the folder's path, selected and ready to copy.

import { useId, useState } from "react";
import { Button, Input, Modal } from "../../shell/kit";
import { MISSING_PROGRAM_TEXT, MISSING_PROGRAM_TITLE } from "./missingFolderProgram";

export interface FolderPathDialogProps {
  /** The folder to show, or null while the dialog is closed. */
  path: string | null;
  /** A line about the folder, such as where screenshots are inside it. */
  note?: string;
  onClose(): void;
}

export function FolderPathDialog({ path, note, onClose }: FolderPathDialogProps) {
  const [copied, setCopied] = useState(false);
  const id = useId();
  const close = () => {
    setCopied(false);
    onClose();
  };
  const copy = async () => {
    if (!path) return;
    try {
      await navigator.clipboard.writeText(path);
      setCopied(true);
    } catch {
      // Without clipboard access the selected text is there to copy by hand.
      document.querySelector<HTMLInputElement>(".folder-path-input")?.select();
    }
  };
  return (
    <Modal
      open={path !== null}
      onClose={close}
      title={MISSING_PROGRAM_TITLE}
      description={note ? `${MISSING_PROGRAM_TEXT} ${note}` : MISSING_PROGRAM_TEXT}
      footer={
        <Button variant="primary" onClick={() => void copy()}>
          {copied ? "Copied" : "Copy path"}
        </Button>
      }
    >
      <Input
        id={id}
        className="folder-path-input"
        label="Folder"
        readOnly
        value={path ?? ""}
        onFocus={(event) => event.currentTarget.select()}
        autoFocus
      />
    </Modal>
  );
}
