// Lists of short texts as chips: a box that adds pasted pieces, and the chips to remove them.

import { useState } from "react";
import { Button, Chip, Input } from "../../shell/kit";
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
    <div className="profile-chips">
      {items.map((item, i) => (
        <Chip key={`${item}-${i}`} onRemove={() => onRemove(i)}>
          {item}
        </Chip>
      ))}
    </div>
  );
}

/** The box that adds to a titled list of chips. */
export interface TagAdderConfig {
  id: string;
  placeholder: string;
  hint: string;
}

/** A titled list of chips, each removable, with the box that adds more under it. */
export function TagBlock({
  title,
  items,
  empty,
  adder,
  known = items,
  full = false,
  onChange,
}: {
  title: string;
  items: readonly string[];
  empty: string;
  adder: TagAdderConfig;
  /** What a new piece must not repeat; the block's own items unless told. */
  known?: readonly string[];
  /** Adds nothing more while on. */
  full?: boolean;
  onChange: (items: string[]) => void;
}) {
  return (
    <div className="editor-block">
      <div className="eyebrow">{title}</div>
      <RemovableChips
        items={items}
        empty={empty}
        onRemove={(i) => onChange(items.filter((_, j) => j !== i))}
      />
      <TagAdder
        {...adder}
        list={known}
        disabled={full}
        onAdd={(pieces) => onChange([...items, ...pieces])}
      />
    </div>
  );
}
