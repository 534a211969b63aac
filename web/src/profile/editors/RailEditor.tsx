// A two-pane list editor: the entries on a rail (select, drag onto another, move with arrows,
// add) and the selected entry's form beside it.

import { ArrowDown, ArrowUp, GripVertical, Plus } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";
import { Button, cx, Modal } from "../../shell/kit";
import { moveItem } from "../profileLists";

export interface RailEditorProps<T> {
  open: boolean;
  onClose: () => void;
  title: string;
  items: T[];
  onItems: (items: T[]) => void;
  keyOf: (item: T) => string;
  labelOf: (item: T) => string;
  selected: number;
  onSelect: (index: number) => void;
  addLabel: string;
  onAdd: () => void;
  onSave: () => void;
  saving: boolean;
  error: string | null;
  saveDisabled: boolean;
  /** Above the rail and form, such as the spoken languages. */
  header?: ReactNode;
  empty: string;
  children: ReactNode;
}

export function RailEditor<T>(props: RailEditorProps<T>) {
  const { open, onClose, title, items, onItems, keyOf, labelOf, selected, onSelect } = props;
  const [dragFrom, setDragFrom] = useState<number | null>(null);
  const [dropAt, setDropAt] = useState<number | null>(null);
  const pane = useRef<HTMLDivElement>(null);
  useEffect(() => {
    pane.current?.scrollTo?.({ top: 0 });
  }, [selected]);

  const move = (from: number, to: number) => {
    onItems(moveItem(items, from, to));
    if (from === selected) onSelect(to);
    else if (from < selected && to >= selected) onSelect(selected - 1);
    else if (from > selected && to <= selected) onSelect(selected + 1);
  };

  return (
    <Modal
      open={open}
      onClose={onClose}
      title={title}
      wide
      footer={
        <>
          {props.error && <div className="field-error">{props.error}</div>}
          <Button onClick={onClose} disabled={props.saving}>
            Cancel
          </Button>
          <Button
            variant="primary"
            onClick={props.onSave}
            loading={props.saving}
            disabled={props.saveDisabled}
          >
            Save changes
          </Button>
        </>
      }
    >
      {props.header}
      <div className="rail-editor">
        <div className="rail">
          <ol className="rail-list">
            {items.map((item, index) => {
              const label = labelOf(item);
              return (
                <li
                  key={keyOf(item)}
                  className={cx(
                    "rail-row",
                    index === selected && "is-selected",
                    dropAt === index && dragFrom !== index && "is-drop",
                  )}
                  draggable
                  onDragStart={(event) => {
                    setDragFrom(index);
                    event.dataTransfer.effectAllowed = "move";
                    event.dataTransfer.setData("text/plain", String(index));
                  }}
                  onDragOver={(event) => {
                    event.preventDefault();
                    setDropAt(index);
                  }}
                  onDragLeave={() => setDropAt((at) => (at === index ? null : at))}
                  onDrop={(event) => {
                    event.preventDefault();
                    if (dragFrom !== null) move(dragFrom, index);
                    setDragFrom(null);
                    setDropAt(null);
                  }}
                  onDragEnd={() => {
                    setDragFrom(null);
                    setDropAt(null);
                  }}
                >
                  <GripVertical className="rail-grip" size={14} aria-hidden="true" />
                  <button
                    type="button"
                    className="rail-label"
                    aria-current={index === selected}
                    onClick={() => onSelect(index)}
                  >
                    {label}
                  </button>
                  <button
                    type="button"
                    className="icon-button"
                    aria-label={`Move ${label} up`}
                    disabled={index === 0}
                    onClick={() => move(index, index - 1)}
                  >
                    <ArrowUp size={13} aria-hidden="true" />
                  </button>
                  <button
                    type="button"
                    className="icon-button"
                    aria-label={`Move ${label} down`}
                    disabled={index === items.length - 1}
                    onClick={() => move(index, index + 1)}
                  >
                    <ArrowDown size={13} aria-hidden="true" />
                  </button>
                </li>
              );
            })}
          </ol>
          <Button size="sm" iconLeft={<Plus size={14} aria-hidden="true" />} onClick={props.onAdd}>
            {props.addLabel}
          </Button>
        </div>
        <div className="rail-pane stack-4" ref={pane}>
          {items.length === 0 ? <p className="text-muted">{props.empty}</p> : props.children}
        </div>
      </div>
    </Modal>
  );
}
