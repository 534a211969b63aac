import { useState } from "react";
import { Button, Chip, Drawer, Input } from "../../shell/kit";
import { useFormCopy, useSaveReport, type EditorProps } from "./editorCommon";
import { splitTags } from "../profileLists";

/** A box with an Add button that adds every comma- or line-separated piece not yet listed. */
export function TagAdder({
  id,
  placeholder,
  hint,
  list,
  onAdd,
  disabled,
  label,
}: {
  id: string;
  placeholder: string;
  hint?: string;
  list: readonly string[];
  onAdd: (pieces: string[]) => void;
  disabled?: boolean;
  label?: string;
}) {
  const [text, setText] = useState("");
  const add = () => {
    const pieces = splitTags(text, list);
    if (pieces.length > 0) onAdd(pieces);
    setText("");
  };
  return (
    <Input
      id={id}
      label={label}
      placeholder={placeholder}
      hint={hint}
      value={text}
      disabled={disabled}
      onChange={(event) => setText(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          if (text.trim()) add();
        }
      }}
      trailing={
        <Button size="sm" onClick={add} disabled={disabled || text.trim() === ""}>
          Add
        </Button>
      }
    />
  );
}

export function RemovableChips({
  items,
  empty,
  onRemove,
}: {
  items: readonly string[];
  empty: string;
  onRemove: (index: number) => void;
}) {
  if (items.length === 0) return <p className="text-muted t-13">{empty}</p>;
  return (
    <div className="flow-2">
      {items.map((item, i) => (
        <Chip key={`${item}-${i}`} onRemove={() => onRemove(i)}>
          {item}
        </Chip>
      ))}
    </div>
  );
}

export function CertificationsEditor(props: EditorProps) {
  const { open, onClose, row, saving } = props;
  const [list, setList] = useFormCopy(open, row, (r) => [...r.certifications]);
  const { save, footerError } = useSaveReport(props);
  return (
    <Drawer
      open={open}
      onClose={onClose}
      title="Certifications"
      description="Named exactly as issued — these go on the resume and into the application form guard."
      onSave={() => void save({ certifications: list })}
      saving={saving}
      saveDisabled={saving}
      error={footerError(null)}
    >
      <div className="stack-4">
        <TagAdder
          id="cert-add"
          placeholder="e.g. AWS Certified Data Engineer"
          hint="Paste several at once, separated by commas."
          list={list}
          onAdd={(pieces) => setList((l) => [...l, ...pieces])}
        />
        <RemovableChips
          items={list}
          empty="None recorded."
          onRemove={(i) => setList((l) => l.filter((_, j) => j !== i))}
        />
      </div>
    </Drawer>
  );
}
