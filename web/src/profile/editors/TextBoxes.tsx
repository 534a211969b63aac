// Plain text boxes drawn from a table, each editing one text member of an entry.

import { Input } from "../../shell/kit";

export interface TextBoxConfig<T> {
  id: string;
  label: string;
  key: keyof T & string;
  placeholder?: string;
  hint?: string;
}

/** A member as a box shows it: its text, or empty when it holds none. */
export const entryText = (value: unknown): string => (typeof value === "string" ? value : "");

export function TextBoxes<T>({
  boxes,
  entry,
  onChange,
}: {
  boxes: readonly TextBoxConfig<T>[];
  entry: T;
  onChange: (change: Partial<T>) => void;
}) {
  return (
    <>
      {boxes.map((box) => (
        <Input
          key={box.id}
          id={box.id}
          label={box.label}
          placeholder={box.placeholder}
          hint={box.hint}
          value={entryText(entry[box.key])}
          onChange={(e) => onChange({ [box.key]: e.target.value } as Partial<T>)}
        />
      ))}
    </>
  );
}
