// A profile list in its two-pane editor: the editor's own copy of the list on the rail (pick,
// add, reorder), the selected entry's boxes with its delete button, and the save. Each list
// brings its texts, its read and save forms, its check and the boxes of one entry.

import { Trash2 } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";
import { Button } from "../../shell/kit";
import { useSaveReport, type EditorProps } from "./editorCommon";
import type { CandidateProfileRow } from "../profileRow";
import { RailEditor } from "./RailEditor";
import type { ProfileFields } from "../saveRouting";

export interface ListConfig<T> {
  title: string;
  addLabel: string;
  removeLabel: string;
  /** In the pane while the list is empty. */
  empty: string;
  /** The row's columns the list is read from: the copy is refilled when they change. */
  columns: readonly string[];
  read: (row: CandidateProfileRow) => T[];
  create: () => T;
  /** The first problem that keeps the list from being saved, or null. */
  check: (entries: readonly T[]) => string | null;
  save: (entries: readonly T[]) => ProfileFields;
  keyOf: (entry: T) => string;
  /** The entry's name on the rail. */
  labelOf: (entry: T) => string;
}

export interface ListEditorProps<T> {
  editor: EditorProps;
  config: ListConfig<T>;
  /** Above the rail and form, such as the spoken languages. */
  header?: ReactNode;
  /** The selected entry's boxes; `set` merges a change into that entry. */
  children: (entry: T, set: (change: Partial<T>) => void, entries: readonly T[]) => ReactNode;
}

export function ListEditor<T>({ editor, config, header, children }: ListEditorProps<T>) {
  const { open, onClose, row, saving } = editor;
  const list = useRailList(
    open,
    () => config.read(row),
    config.columns.map((column) => row[column]),
  );
  const { save, footerError } = useSaveReport(editor);
  const problem = config.check(list.items);
  const entry = list.items[list.selected];
  const set = (change: Partial<T>) =>
    list.update(list.selected, (item) => ({ ...item, ...change }));
  return (
    <RailEditor
      open={open}
      onClose={onClose}
      title={config.title}
      items={list.items}
      onItems={list.setItems}
      keyOf={config.keyOf}
      labelOf={config.labelOf}
      selected={list.selected}
      onSelect={list.setSelected}
      addLabel={config.addLabel}
      onAdd={() => list.add(config.create())}
      onSave={() => void save(config.save(list.items))}
      saving={saving}
      saveDisabled={saving || problem !== null}
      error={footerError(problem)}
      header={header}
      empty={config.empty}
    >
      {entry !== undefined && (
        <>
          {children(entry, set, list.items)}
          <Button
            variant="danger"
            size="sm"
            iconLeft={<Trash2 size={14} aria-hidden="true" />}
            onClick={() => list.remove(list.selected)}
          >
            {config.removeLabel}
          </Button>
        </>
      )}
    </RailEditor>
  );
}

/** The editor's copy of the list and the selected entry, refilled whenever the editor opens. */
function useRailList<T>(open: boolean, source: () => T[], deps: unknown[]) {
  const [items, setItems] = useState<T[]>(source);
  const [selected, setSelected] = useState(0);
  useEffect(() => {
    if (!open) return;
    setItems(source());
    setSelected(0);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, ...deps]);
  const update = (index: number, change: (item: T) => T) =>
    setItems((list) => list.map((item, i) => (i === index ? change(item) : item)));
  const remove = (index: number) => {
    setItems((list) => list.filter((_, i) => i !== index));
    setSelected(0);
  };
  const add = (item: T) => {
    setItems((list) => [...list, item]);
    setSelected(items.length);
  };
  return { items, setItems, selected, setSelected, update, remove, add };
}
